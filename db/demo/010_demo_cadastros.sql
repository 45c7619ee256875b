-- Companies, configuration and the small registries of the demo.

INSERT INTO korva_fis.empresa (codigo_empresa, razao_social, nome_fantasia, cnpj, uf, ramo_atividade)
VALUES (1, 'Frigorífico Vale do Cerrado Ltda', 'Vale do Cerrado', '47381265000140', 'MS', 'FRIG'),
       (2, 'Agropecuária Campos Gerais S.A.', 'Campos Gerais', '08194537000141', 'PR', 'AGRI');

INSERT INTO korva.usuario_empresa (usuario, codigo_empresa)
VALUES ('DEMO', 1),
       ('DEMO', 2);

-- 1058: Brazil in the central bank's country table.
INSERT INTO korva.config_korva (codigo_pais_empresa) VALUES (1058);

INSERT INTO korva_fis.situacao_tributaria (codigo_situacao_tributaria, descricao, diferimento)
VALUES ('000', 'Tributada integralmente', 0),
       ('010', 'Tributada e com cobrança do ICMS por substituição tributária', 0),
       ('020', 'Com redução de base de cálculo', 0),
       ('040', 'Isenta', 0),
       ('051', 'Diferimento', 1),
       ('060', 'ICMS cobrado anteriormente por substituição tributária', 0);

INSERT INTO korva_ven.categoria_pedido (sequencial_categoria_pedido, descricao, ativa)
VALUES (1, 'Venda mercado interno', 1),
       (2, 'Exportação', 1),
       (3, 'Bonificação (desativada)', 0);

INSERT INTO korva_ven.layout_exp (id_layout_exp, descricao, ativo)
VALUES (1, 'Etiqueta padrão de caixa', 1),
       (2, 'Etiqueta de exportação antiga', 0);

INSERT INTO korva_ven.entidade (id_entidade, codigo_entidade, nome, nome_fantasia, cpf_cnpj, ativa)
VALUES (1, 1, 'Transportadora Rota Sul Ltda', 'Rota Sul', '61520489000117', 1),
       (2, 2, 'Distribuidora Bom Preço Ltda', 'Bom Preço', '29031758000179', 0),
       (3, 3, 'João da Silva Pereira', NULL, '28461739582', 1);
