-- obrigatorio_ncm holds a letter: 'T' (NCM required for every material), 'O'
-- (required unless the EFD type exempts it) or anything else (not required).
ALTER TABLE korva.config_korva ALTER COLUMN obrigatorio_ncm DROP DEFAULT;
ALTER TABLE korva.config_korva
    ALTER COLUMN obrigatorio_ncm TYPE varchar(1) USING obrigatorio_ncm::text;
ALTER TABLE korva.config_korva ADD COLUMN IF NOT EXISTS ativa_cad_produto_suprimento numeric(1) DEFAULT 0;
