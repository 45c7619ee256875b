-- The webhook endpoint of the demo (a local test server) and its resources.
-- usuario stays null: the credentials are in the integration settings file.
INSERT INTO korva_mat.integracao_api (nome, url, usuario)
VALUES ('MorvelanWebhooks', 'http://127.0.0.1:8089/', NULL);

INSERT INTO korva_mat.integracao_recurso (id_integracao_api, nome_recurso, stored_procedure)
SELECT a.id_integracao_api, r.nome_recurso, r.stored_procedure
  FROM korva_mat.integracao_api a,
       (VALUES ('Produtos', 'produtos'),
               ('Grupos', 'grupos'),
               ('Familia', 'familia')) AS r (nome_recurso, stored_procedure)
 WHERE a.nome = 'MorvelanWebhooks';
