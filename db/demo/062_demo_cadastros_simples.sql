-- The small code tables as their windows leave them: units linked to their
-- CT-e units, packings with their size class and plastic wrapping.

UPDATE korva_mat.unidade_medida SET unidade_medida_cte = '01' WHERE codigo_unidade_medida = 'KG';
UPDATE korva_mat.unidade_medida SET unidade_medida_cte = '03' WHERE codigo_unidade_medida = 'UN';
UPDATE korva_mat.unidade_medida SET unidade_medida_cte = '04' WHERE codigo_unidade_medida = 'L';

UPDATE korva_ven.embalagem SET tipo = 'GRANDE' WHERE id_embalagem = 1;
UPDATE korva_ven.embalagem
   SET tipo = 'PEQUENO', utiliza_embalagem_plastica = 1, peso_embalagem_plastica = 0.004
 WHERE id_embalagem = 2;
